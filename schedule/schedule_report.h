// The schedule report: one row of 49 values for every game whose two final
// scores differ as texts: date, day, game of day, day or night, both teams,
// park, both starting pitchers and both batting orders with positions.
#pragma once

#include <string>

#include "report.h"

namespace quillbox {

// The description: 49 columns, each a title and the field behind it (the
// first, "Date of Game", made from field 1); a row for every record whose
// fields 10 and 11 differ as texts; the progress notices of records 1 to 9
// of each game log ("n field1 code-of-its-first-character"); a closing
// notice after each game log, "Finished with " and its name.
const Report& ScheduleReport();

}  // namespace quillbox

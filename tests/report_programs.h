// The two desktop programs as their entry files (comeback/main.cpp,
// schedule/main.cpp) name them, for the tests that run a click or a window
// without starting a program. The Windows end-to-end tests check the real
// programs' captions and buttons.
#pragma once

#include "comeback_report.h"
#include "report_program.h"
#include "schedule_report.h"

namespace quillbox::testing {

inline ReportProgram ComebackProgram() {
  return {"Quillbox (Comebacks)", "Let's Write a Result File!!", &ComebackReport()};
}

inline ReportProgram ScheduleProgram() {
  return {"Quillbox (Schedules)", "Let's Write a Schedule File!!", &ScheduleReport()};
}

}  // namespace quillbox::testing

// The classifier choice on processors without a classifier of their own:
// the portable one.
#include "byte_classes.h"

namespace quillbox {

ByteClassifier FastestByteClassifier() { return ClassifyBytesPortable; }

std::vector<NamedClassifier> ByteClassifiersHere() { return {{"portable", ClassifyBytesPortable}}; }

}  // namespace quillbox

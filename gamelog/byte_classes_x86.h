// The x86-64 classifiers, for the choice in byte_classes_x86.cpp. The AVX2
// one may run only where the processor has AVX2.
#pragma once

#include <cstddef>

#include "byte_classes.h"

namespace quillbox {

void ClassifyBytesSse2(const char* data, std::size_t words, ByteMasks* masks);
void ClassifyBytesAvx2(const char* data, std::size_t words, ByteMasks* masks);

}  // namespace quillbox

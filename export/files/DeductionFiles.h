#pragma once
#include "export/files/FileGenerator.h"

namespace lrf {

extern const FileGenerator kDedOrcd;
extern const FileGenerator kDedRzda;
// The file as first written, by correlated sub-selects: what kDedRzda must equal byte for byte. Not run by
// the program.
extern const FileGenerator kDedRzdaDefinition;

} // namespace lrf

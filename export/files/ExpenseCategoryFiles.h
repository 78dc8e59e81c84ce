#pragma once
#include "export/files/FileGenerator.h"

namespace lrf {

extern const FileGenerator kDesOrcd;
extern const FileGenerator kDesRzda;
// The file as first written, by sub-selects: what kDesRzda must equal byte for byte. Not run by the program.
extern const FileGenerator kDesRzdaDefinition;

} // namespace lrf

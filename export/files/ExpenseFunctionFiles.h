#pragma once
#include "export/files/FileGenerator.h"

namespace lrf {

extern const FileGenerator kDfsOrcd;
extern const FileGenerator kDfsRzda;
// The file as first written, by sub-selects: what kDfsRzda must equal byte for byte. Not run by the program.
extern const FileGenerator kDfsRzdaDefinition;

} // namespace lrf

#pragma once
#include "export/files/FileGenerator.h"

namespace lrf {

extern const FileGenerator kRecOrcd;
extern const FileGenerator kRecRzda;
// The file as first written, by correlated sub-selects: what kRecRzda must equal byte for byte. Not run by
// the program.
extern const FileGenerator kRecRzdaDefinition;

} // namespace lrf

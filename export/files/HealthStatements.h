#pragma once
#include "export/files/FileGenerator.h"

namespace lrf {

extern const FileGenerator kDsoOrcd;
extern const FileGenerator kDsaOrcd;
// The file as first written, by sub-selects: what kDsaOrcd must equal byte for byte. Not run by the program.
extern const FileGenerator kDsaOrcdDefinition;

} // namespace lrf

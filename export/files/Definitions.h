#pragma once
// Each file's statement as first written, which the program's faster statements must equal byte for
// byte. The program never runs these; the tests and the benchmark do.
#include "export/files/FileGenerator.h"

namespace lrf {

// The definition of `generator`'s file: the generator itself when its statement was never rewritten.
const FileGenerator& DefinitionOf(const FileGenerator& generator);

} // namespace lrf

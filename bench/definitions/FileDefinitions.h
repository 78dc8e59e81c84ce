#pragma once
// Each file's statement as first written, which the program's faster statements must equal byte for
// byte. The program never runs these; the tests and the benchmark do.
#include "export/files/FileCard.h"

namespace lrf {

// The definition of `card`'s file: the card itself when its statement was never rewritten.
const FileCard& DefinitionOf(const FileCard& card);

} // namespace lrf

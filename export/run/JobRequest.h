#pragma once
// What the operator asked for, the one request both programs hand the engine, for an export run or a
// conferência alike.
#include "export/check/FileCheck.h"

#include <QString>

namespace lrf {

struct JobRequest : JobScope {
    int bimester = 0;        // as chosen, any number; ReferenceOf tells whether it is one
    bool checkFiles = false; // a run: the conferência at its end, inside its snapshot

    // What the session adds (RunSession::Complete); the history's part is in JobScope.
    QString fiscalYear;
};

} // namespace lrf

/*
 * Turns a failed Firebird status into a DatabaseError that carries Firebird's formatted text and
 * the first error code. checkException throws only when the status holds errors. Text grows its
 * buffer until formatStatus's output fits, and Code reads the leading code of the error vector.
 */
#include "database/driver/Status.h"

#include "database/DatabaseError.h"

#include <algorithm>
#include <vector>

namespace lrf::driver {

void Status::checkException(Status* status) {
    // Warnings alone never throw; only the error state does.
    if (status->dirty && (status->getState() & Firebird::IStatus::STATE_ERRORS))
        throw DatabaseError(status->Text(), status->Code());
}

std::string Status::Text() const {
    // formatStatus cuts the text to the buffer and gives the length it wrote.
    std::vector<char> buffer(2048);
    for (;;) {
        const unsigned length =
            util_->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
        // A length that leaves room for the terminator means the text was not cut. The buffer goes
        // 2048, 8192, 32768, 131072, and past 65536 the text is taken as it stands, so
        // formatStatus is called at most four times.
        if (length + 1 < buffer.size() || buffer.size() >= 65536) {
            // The min keeps a reported length that is larger than the buffer from reading past its
            // end.
            std::string text(buffer.data(), std::min<std::size_t>(length, buffer.size()));
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0'))
                text.pop_back();
            return text.empty() ? std::string("Firebird reported an error without a message") : text;
        }
        buffer.resize(buffer.size() * 4);
    }
}

long Status::Code() const {
    const intptr_t* errors = status->getErrors();
    // A Firebird error vector starts with isc_arg_gds followed by its code; any other start, or no
    // vector, gives 0.
    return errors != nullptr && errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
}

} // namespace lrf::driver

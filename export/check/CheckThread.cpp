/*
 * Runs CheckFiles on a new QThread while a local QEventLoop keeps the caller's events flowing. The
 * loop quits when the thread finishes. An exception caught inside the thread is rethrown here,
 * unless the stop was requested.
 */
#include "export/check/CheckThread.h"

#include "database/Connection.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace lrf {

std::optional<CheckReport> CheckOnThread(CheckRequest request, TCRSQLConnection& connection,
                                         const RegionalSettings& regional, RunStop& stop) {
    // Points the request at this stop, so the checks on the thread see the request made from this
    // side.
    request.stop = &stop;
    std::optional<CheckReport> report;
    std::exception_ptr error;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            const TCRSQLConnection::Snapshot snapshot(connection);
            report = CheckFiles(request, connection, regional);
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // Joins the thread before report and error are read, so the lambda writes neither of them
    // after that.
    thread->wait();
    // Once stopped, whatever ended the check (a cancelled statement's error too) is the stop.
    if (stop.Requested())
        return std::nullopt;
    if (error)
        std::rethrow_exception(error);
    return report;
}

} // namespace lrf

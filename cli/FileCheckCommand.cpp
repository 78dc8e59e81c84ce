#include "FileCheckCommand.h"

#include "CommandLine.h"
#include "InterruptibleRun.h"
#include "app/TerminationSignals.h"
#include "database/Connection.h"

#include <QEventLoop>
#include <QThread>
#include <cstdio>
#include <exception>
#include <memory>

namespace lrf::cli {

using namespace Qt::StringLiterals;

void PrintReport(const CheckReport& report) {
    const QByteArray bytes = (u"\n"_s + report.Text()).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// The check runs on a thread of its own while this one waits for a signal: a signal cancels the
// statement in progress, the reading stops at its next chunk of a file, and the program ends at once.
int CheckFolder(const ExportRequest& request, TCRSQLConnection& connection) {
    if (const auto signal = ReceivedSignal())
        return ReportInterruption(*signal);
    RunStop stop;
    std::optional<CheckReport> report;
    std::exception_ptr error;
    bool interrupted = false;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            CheckRequest check = CheckRequestFor(request);
            check.stop = &stop;
            const TCRSQLConnection::Snapshot snapshot(connection);
            report = CheckFiles(check, connection, RegionalSettings::FromSystem());
        } catch (...) {
            if (stop.Requested())
                interrupted = true; // whatever ended it, a cancelled statement too
            else
                error = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    TerminationSignals* watcher = TerminationSignals::Instance();
    if (watcher != nullptr)
        watcher->OnSignal([&](int) {
            stop.Request();
            connection.Cancel();
        });
    thread->start();
    loop.exec();
    thread->wait();
    if (watcher != nullptr)
        watcher->OnSignal(nullptr);
    if (interrupted || stop.Requested())
        return ReportInterruption(watcher->Received()); // only the watcher requests the stop
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            const QByteArray bytes = (QString::fromUtf8(failure.what()) + u'\n').toUtf8();
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
            return kExitStartupFailed;
        }
    }
    const QByteArray bytes = report->Text().toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    return report->CanSend() ? kExitSuccess : kExitCheckFailed;
}

} // namespace lrf::cli

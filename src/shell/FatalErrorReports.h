#pragma once
// Reports of what ends the process: an exception nobody caught, and a fatal signal. A signal
// handler may do almost nothing safely, so at start a file is opened for it; on a signal it
// writes only the signal number and the raw call stack there, restores the default action and
// raises the signal again, so the process ends as it would have. The next start turns what the
// file holds into an ordinary error report. An exception reaching std::terminate is saved as a
// report at once (outside any signal handler), then the process aborts.
#include <QString>
#include <QVariantMap>

class FatalErrorReports {
public:
    // The signals that end the process with a report: abort, illegal instruction, segmentation
    // fault, floating-point error, bus error, broken pipe, hang-up. One that is ignored at start
    // stays ignored.
    static const int fatalSignals[7];

    // Saves a report of the previous run's signal, if `signalFile` holds one, and installs the
    // handlers writing to it. Once, at start.
    static void install(const QString& signalFile);
    // The report of a fatal error described by `text` ("Unhandled exception").
    static QVariantMap fatalErrorReport(const QString& text);
    // A report of what an earlier signal left in `signalFile`; the file is emptied.
    static void collectSignalReport(const QString& signalFile);
};

#include "printing/PrintQueue.h"

#include <QFile>
#include <cups/cups.h>
#include <memory>

namespace tarvi {

namespace printqueue {

namespace {

struct DestsFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestsFree>;

Dest named(const QString& queue) {
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                 queue.isEmpty() ? nullptr : queue.toUtf8().constData(), nullptr));
}

QString option(const cups_dest_t& dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// "12.5" as CUPS reads a length: a point, never the locale's comma.
QByteArray millimetres(qreal value) {
    return QByteArray::number(value, 'f', 2);
}

} // namespace

QString defaultQueue() {
    const Dest dest = named(QString());
    return dest ? QString::fromUtf8(dest->name) : QString();
}

QString refusal(const QString& queue) {
    const Dest dest = named(queue);
    if (!dest) {
        if (queue.isEmpty())
            return QStringLiteral("this station has no default printer");
        const ipp_status_t status = cupsLastError();
        if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
            return QStringLiteral("there is no printer %1").arg(queue);
        return QStringLiteral("the printer %1 cannot be reached: %2").arg(queue, lastError());
    }
    const QString name = QString::fromUtf8(dest->name);
    const QString why = option(*dest, "printer-state-message");
    // IPP's printer-state: 3 idle, 4 processing, 5 stopped.
    if (option(*dest, "printer-state") == QStringLiteral("5"))
        return why.isEmpty() ? QStringLiteral("the printer %1 is stopped").arg(name)
                             : QStringLiteral("the printer %1 is stopped: %2").arg(name, why);
    if (option(*dest, "printer-is-accepting-jobs") == QStringLiteral("false"))
        return why.isEmpty() ? QStringLiteral("the printer %1 refuses jobs").arg(name)
                             : QStringLiteral("the printer %1 refuses jobs: %2").arg(name, why);
    return {};
}

std::optional<QMarginsF> unprintableMargins(const QString& queue, const QSizeF& paper) {
    const Dest dest = named(queue);
    if (!dest)
        return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
    if (!info)
        return std::nullopt;
    cups_size_t size{};
    // Hundredths of a millimetre, as IPP counts.
    const bool known =
        cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest.get(), info, int(paper.width() * 100 + 0.5),
                               int(paper.height() * 100 + 0.5), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    cupsFreeDestInfo(info);
    if (!known)
        return std::nullopt;
    return QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
}

int submit(const QString& path, const Job& job, QString& error) {
    const QString refused = refusal(job.queue);
    if (!refused.isEmpty()) {
        error = refused;
        return 0;
    }
    const Dest dest = named(job.queue);
    // The paper as it is fed, turned when the page lies across it, never fitted to another
    // size or scaled: the layout says where every line goes.
    const QByteArray media =
        "Custom." + millimetres(job.paper.width()) + "x" + millimetres(job.paper.height()) + "mm";
    const QByteArray copies = QByteArray::number(job.copies);
    int count = 0;
    cups_option_t* options = nullptr;
    count = cupsAddOption("media", media.constData(), count, &options);
    count = cupsAddOption("orientation-requested", job.landscape ? "4" : "3", count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption("copies", copies.constData(), count, &options);
    const int id = cupsPrintFile(dest->name, QFile::encodeName(path).constData(),
                                 job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (id == 0)
        error = QStringLiteral("the printer %1 did not take the job: %2")
                    .arg(QString::fromUtf8(dest->name), lastError());
    return id;
}

} // namespace printqueue

} // namespace tarvi

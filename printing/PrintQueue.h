#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tarvi {

// The station's printing system (CUPS): its queues, and jobs sent to them. Qt's printer sends
// a job and never says whether the queue took it; here every refusal is a message.
namespace printqueue {

// The station's default queue; empty when it has none.
QString defaultQueue();

// Why `queue` cannot take a job now (there is no such queue, it is stopped, it refuses
// jobs), naming it; empty when it can.
QString refusal(const QString& queue);

struct Job {
    QString queue;
    QString title;
    int copies = 1;
    // The paper as fed, in millimetres (width across the feed, length along it), and whether
    // the page lies across it.
    QSizeF paper;
    bool landscape = false;
};

// What `queue` cannot print on of the paper `paper` (millimetres, width across the feed,
// length along it): the margins around its printable area as the paper is fed, in
// millimetres; nothing when the queue does not say.
std::optional<QMarginsF> unprintableMargins(const QString& queue, const QSizeF& paper);

// Sends the PDF file `path` as `job`: the queue's job number, or 0 with `error` set.
int submit(const QString& path, const Job& job, QString& error);

} // namespace printqueue

} // namespace tarvi

#include "ui/EntryWarning.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tarvi {

namespace {

const char kOwnTip[] = "tarviOwnToolTip";

// The red line under a marked entry: drawn over the entry's lower edge, deaf to the mouse.
class WarningLine : public QWidget {
  public:
    explicit WarningLine(QWidget& entry) : QWidget(&entry) {
        setObjectName(QStringLiteral("tarviCutMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        entry.installEventFilter(this);
        follow();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            follow();
        return false;
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(220, 0, 0)); }

  private:
    void follow() {
        const QWidget& entry = *parentWidget();
        setGeometry(2, entry.height() - 3, entry.width() - 4, 2);
        raise();
    }
};

} // namespace

void setEntryWarning(QWidget& entry, const QString& warning) {
    if (!entry.property(kOwnTip).isValid())
        entry.setProperty(kOwnTip, entry.toolTip());
    const QString own = entry.property(kOwnTip).toString();
    auto* line = entry.findChild<WarningLine*>(QString(), Qt::FindDirectChildrenOnly);
    if (warning.isEmpty()) {
        delete line;
        entry.setToolTip(own);
        return;
    }
    if (!line)
        (new WarningLine(entry))->show();
    entry.setToolTip(own.isEmpty() ? warning : own + QLatin1Char('\n') + warning);
}

} // namespace tarvi

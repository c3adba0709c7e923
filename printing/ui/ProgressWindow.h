#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarvi {

// The small window a report shows while it selects and prints: a bar, the percentage reached
// and a Cancel button. Cancel, or closing the window, asks the run to stop.
class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(const QString& title, QWidget* parent = nullptr);

    void setPercent(int percent);
    QPushButton* cancelButton() const { return m_cancel; }

  signals:
    void cancelRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QProgressBar* m_bar;
    QLabel* m_userText;
    QLabel* m_percentText;
    QPushButton* m_cancel;
};

} // namespace tarvi

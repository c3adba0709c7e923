#pragma once

#include "ui/ProcedureWindow.h"

namespace tarvi {

// ZAST: the product's name and picture, used as the splash at start and as the about window.
// It closes at a left or right click, a double click, or when another window is activated;
// a key press does not close it.
class SplashWindow : public ProcedureWindow {
    Q_OBJECT
  public:
    explicit SplashWindow(std::unique_ptr<Context> context, QWidget* parent = nullptr);

    // The address the package and its AppStream file name too (TARVI_MAIL of the build).
    static inline const QString kMakerMail = QStringLiteral(TARVI_MAIL);
    static inline const QString kCredit = QStringLiteral("Разработчик: команда «Тарви»");

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void closeLater();
    bool m_closing = false;
    bool m_watching = false;
};

} // namespace tarvi

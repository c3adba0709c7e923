#pragma once

#include <QMainWindow>

class Context;
class PlacementSettings;
class QMdiArea;

// The application frame: the window in which every other window opens as a child.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame(Context& context, PlacementSettings& settings);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Context& m_context;
    PlacementSettings& m_settings;
    QMdiArea* m_mdi;
    bool m_placementSaved = false;
};

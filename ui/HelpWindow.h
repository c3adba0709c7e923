#pragma once

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QTabWidget;

namespace tarvi {

// Shows pages of the help collection.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    HelpBrowser(QHelpEngine& engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QHelpEngine& m_engine;
};

// The help viewer: contents, index and full-text search beside the page.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(QHelpEngine& engine, QWidget* parent = nullptr);

    HelpBrowser* browser() const { return m_browser; }
    void show(const QUrl& url);
    void showContentsTab();
    void showIndexTab();
    void showSearchTab();
    // Runs a full-text search as if typed into the search tab.
    void search(const QString& words);

  private:
    QHelpEngine& m_engine;
    HelpBrowser* m_browser;
    QTabWidget* m_tabs;
};

} // namespace tarvi

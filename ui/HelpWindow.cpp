#include "ui/HelpWindow.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvi {

HelpBrowser::HelpBrowser(QHelpEngine& engine, QWidget* parent)
    : QTextBrowser(parent), m_engine(engine) {}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QStringLiteral("qthelp"))
        return m_engine.fileData(name);
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QHelpEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_browser(new HelpBrowser(engine)),
      m_tabs(new QTabWidget) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Помощь"));
    m_browser->setObjectName(QStringLiteral("?HelpBrowser"));

    QHelpContentWidget* contents = engine.contentWidget();
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::show);
    m_tabs->addTab(contents, QStringLiteral("Содержание"));

    auto* indexPage = new QWidget;
    auto* filter = new QLineEdit;
    filter->setObjectName(QStringLiteral("?IndexFilter"));
    filter->setPlaceholderText(QStringLiteral("Слово для поиска в указателе"));
    QHelpIndexWidget* index = engine.indexWidget();
    connect(filter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { show(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty())
                    show(links.front().url);
            });
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(filter);
    indexLayout->addWidget(index);
    m_tabs->addTab(indexPage, QStringLiteral("Указатель"));

    QHelpSearchEngine* search = engine.searchEngine();
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget());
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &HelpWindow::show);
    m_tabs->addTab(searchPage, QStringLiteral("Поиск"));
    // The full-text index is built once and then kept beside the collection.
    search->scheduleIndexDocumentation();

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void HelpWindow::show(const QUrl& url) {
    if (url.isValid())
        m_browser->setSource(url);
}

void HelpWindow::showContentsTab() {
    m_tabs->setCurrentIndex(0);
}
void HelpWindow::showIndexTab() {
    m_tabs->setCurrentIndex(1);
}
void HelpWindow::showSearchTab() {
    m_tabs->setCurrentIndex(2);
}

void HelpWindow::search(const QString& words) {
    showSearchTab();
    QHelpSearchEngine* engine = m_engine.searchEngine();
    engine->queryWidget()->setSearchInput(words);
    engine->search(words);
}

} // namespace tarvi

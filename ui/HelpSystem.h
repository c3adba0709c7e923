#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QHelpEngine;
class QMdiArea;
class QWidget;

namespace tarvi {

class HelpWindow;

// The application's help on Qt Help: one current topic shared by all windows; F1 and F12 in
// every window show it, or the table of topics while none has been named.
class HelpSystem : public QObject {
    Q_OBJECT
  public:
    // `collectionFile` is the help collection ("Help.qhc"); the viewer opens in `mdi`.
    HelpSystem(const QString& collectionFile, QMdiArea& mdi);
    ~HelpSystem() override;

    static QString defaultCollectionFile();
    // The collection of a program in `programDirectory`: built beside it, or installed with
    // the data of the program (../share/tarvi/help), used from a copy in the user's cache.
    static QString collectionFileFor(const QString& programDirectory);
    // The topic named by "Правила оформления почтовых отправлений.html" and the windows.
    static inline const QString kRulesTopic =
        QStringLiteral("Правила оформления почтовых отправлений.html");

    QHelpEngine& engine() const { return *m_engine; }
    bool isAvailable() const;
    // The full-text index is being built: a search now may find nothing.
    bool isIndexing() const { return m_indexing; }

    void setCurrentTopic(const QString& topic) { m_currentTopic = topic; }
    const QString& currentTopic() const { return m_currentTopic; }

    // F1 (an alias of F12) and F12 anywhere in `window` and its children show the current
    // topic. Installed once, on the frame: a second install on a child window would make the
    // keys ambiguous there, and then neither would fire.
    void installKeys(QWidget& window);

    void showCurrent();
    void showStartPage();
    void showTopic(const QString& topic);
    // The viewer with its index, or its search, in front.
    void showIndex();
    void showSearch();

    QUrl topicUrl(const QString& topic) const;
    HelpWindow* window() const;

  private:
    HelpWindow& openWindow();
    void waitForReaders();

    QHelpEngine* m_engine;
    QMdiArea& m_mdi;
    QString m_currentTopic;
    bool m_indexing = false;
    QPointer<HelpWindow> m_window;
};

} // namespace tarvi

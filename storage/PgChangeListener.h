#pragma once

#include <QString>
#include <set>
#include <string>

struct pg_conn;

namespace tarvi {

// One session with the server that hears what the writers of one schema announce as they
// commit (RecordSql::announceChange): the names of the tables changed. It sends nothing while
// it waits; the owner watches socket() and calls take() when it can be read.
class PgChangeListener {
  public:
    explicit PgChangeListener(QString address);
    ~PgChangeListener();
    PgChangeListener(const PgChangeListener&) = delete;
    PgChangeListener& operator=(const PgChangeListener&) = delete;

    // Connects (again) and starts listening; false, with errorText() said, when it cannot.
    bool listen();
    bool isListening() const { return m_conn != nullptr; }
    // The connection's socket, to wait on; -1 while not listening.
    int socket() const;
    // Adds the tables named since the last call to `tables`. False when the connection was
    // lost: announcements may have been missed, and listen() must be called again.
    bool take(std::set<std::string>& tables);
    QString errorText() const { return m_error; }

  private:
    void disconnect();

    QString m_address;
    pg_conn* m_conn = nullptr;
    QString m_error;
};

} // namespace tarvi

/*
 * Ties a file to its linked parent and child files. open() and close() call open() or close() once
 * on every file reachable through the links, and open() then opens this one through openNow().
 * update() writes first and only afterwards relinks children to a changed link value. remove()
 * refuses while any child still carries the record's value.
 */
#include "storage/Relation.h"

namespace tarvi {

void Relation::addChild(Relation& child, const Field& parentField, int childKey) {
    m_children.push_back({&child, &parentField, childKey});
}

void Relation::addParent(Relation& parent) {
    m_parents.push_back(&parent);
}

std::vector<Relation*> Relation::related() const {
    std::vector<Relation*> all;
    for (const ChildLink& link : m_children)
        all.push_back(link.child);
    all.insert(all.end(), m_parents.begin(), m_parents.end());
    return all;
}

// The visited set ends the walk where links run both ways, so each reachable file is counted once.
void Relation::countOpen(std::set<Relation*>& visited) {
    if (!visited.insert(this).second)
        return;
    m_file.open();
    for (Relation* r : related())
        r->countOpen(visited);
}

void Relation::countClose(std::set<Relation*>& visited) {
    if (!visited.insert(this).second)
        return;
    m_file.close();
    for (Relation* r : related())
        r->countClose(visited);
}

bool Relation::open() {
    std::set<Relation*> visited;
    countOpen(visited);
    return m_file.openNow();
}

void Relation::close() {
    std::set<Relation*> visited;
    countClose(visited);
}

FileAccess::WriteResult Relation::update(bool fromForm) {
    // The link values as stored before this change.
    Record stored(m_file.layout());
    stored.setImage(m_file.current().image);
    const Record before = m_file.buffer();

    const FileAccess::WriteResult result = m_file.update(fromForm);
    if (result != FileAccess::WriteResult::Done)
        return result;

    for (const ChildLink& link : m_children) {
        const std::int64_t oldValue = stored.number(*link.parentField);
        const std::int64_t newValue = before.number(*link.parentField);
        // Zero means no link and is left out of keys, so no child can hold it. For example, an ID
        // changed from 5 to 8 relinks the children keyed 5 to 8.
        if (oldValue == newValue || oldValue == 0)
            continue;
        if (!link.child->file().relink(link.childKey, oldValue, newValue)) {
            // The children kept the old value: give it back to the parent, on disk too, so
            // that no child is left pointing at a number nobody has.
            m_file.buffer().setNumber(*link.parentField, oldValue);
            m_file.update(false);
            return FileAccess::WriteResult::Failed;
        }
    }
    return FileAccess::WriteResult::Done;
}

Relation::DeleteResult Relation::remove(bool confirm) {
    // A declined confirmation leaves the record untouched.
    if (confirm && !m_file.reporter().report(numberedMessage(11)))
        return DeleteResult::Cancelled;
    for (;;) {
        for (const ChildLink& link : m_children) {
            FileAccess& child = link.child->file();
            // Overwrites the child's buffer with the parent's link value so that fetch() looks the
            // child up by it.
            child.buffer().setNumber(*child.layout().keys[link.childKey].component,
                                     m_file.buffer().number(*link.parentField));
            const FileStatus s = child.fetch(link.childKey);
            if (s == FileStatus::Ok) {
                m_file.reporter().report(numberedMessage(33, {child.layout().messageName, {}, {}}));
                return DeleteResult::Refused;
            }
            if (s != FileStatus::NotFound) {
                child.report(1);
                return DeleteResult::Refused;
            }
        }
        const FileStatus s = m_file.erase();
        if (s == FileStatus::Ok)
            return DeleteResult::Deleted;
        if (s == FileStatus::Conflict) {
            // Someone changed or deleted it meanwhile: never delete what the user did not see.
            m_file.report(7);
            m_file.reread();
            return DeleteResult::Refused;
        }
        // After a failed erase other than a conflict, answering yes to message 36 runs the child
        // check again before retrying.
        if (!m_file.reporter().report(numberedMessage(36)))
            return DeleteResult::Refused;
    }
}

} // namespace tarvi

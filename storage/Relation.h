#pragma once

#include "storage/FileAccess.h"

#include <set>
#include <vector>

namespace tarvi {

// A file with its links to related files: which files open with it, what a changed or
// deleted parent does to its children.
class Relation {
  public:
    explicit Relation(FileAccess& file) : m_file(file) {}

    FileAccess& file() { return m_file; }

    // A child linked by `parentField` = the child's key `childKey`: a changed parent value
    // cascades to the children, a parent with children cannot be deleted.
    void addChild(Relation& child, const Field& parentField, int childKey);
    // The plain link back from a child to its parent.
    void addParent(Relation& parent);

    // Opens this file physically and counts every related file as opened.
    bool open();
    void close();

    // Rewrites the record in hand and carries a changed link value to the children.
    FileAccess::WriteResult update(bool fromForm);

    enum class DeleteResult { Deleted, Cancelled, Refused };
    // Deletes the record in hand unless a child refers to it; asks first when `confirm`.
    DeleteResult remove(bool confirm);

  private:
    struct ChildLink {
        Relation* child;
        const Field* parentField;
        int childKey;
    };
    void countOpen(std::set<Relation*>& visited);
    void countClose(std::set<Relation*>& visited);
    std::vector<Relation*> related() const;

    FileAccess& m_file;
    std::vector<ChildLink> m_children;
    std::vector<Relation*> m_parents;
};

} // namespace tarvi

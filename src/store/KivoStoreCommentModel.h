#pragma once
#include <QList>

namespace KivoStore {

class Comment;

// The reviews of the current detail page, newest-added first. The list owns its comments: the
// next accepted review list deletes them. GUI thread only.
class CommentModel
{
public:
    // Created on the first call; never destroyed.
    static CommentModel* getInstance();

    // Inserts at the front; the list owns the comment.
    void addComment(Comment* comment);
    // Unlinks the first entry equal to the pointer, then deletes a non-null comment, also one
    // that was not in the list.
    void deleComment(Comment* comment);
    // Deletes every non-null comment and empties the list.
    void clear();
    QList<Comment*> getComment_list() const { return m_comments; }

private:
    CommentModel() = default;

    QList<Comment*> m_comments;
};

} // namespace KivoStore

/*
 * Holds one shared review list that owns its entries.
 */
#include "KivoStoreCommentModel.h"

#include "KivoStoreComment.h"

namespace KivoStore {

CommentModel* CommentModel::getInstance()
{
    static CommentModel* const instance = new CommentModel();
    return instance;
}

void CommentModel::addComment(Comment* comment)
{
    m_comments.prepend(comment);
}

void CommentModel::deleComment(Comment* comment)
{
    m_comments.removeOne(comment);
    delete comment;
}

void CommentModel::clear()
{
    // The list is emptied before the deletes, so it never exposes pointers to deleted reviews.
    const QList<Comment*> comments = m_comments;
    m_comments.clear();
    qDeleteAll(comments);
}

} // namespace KivoStore

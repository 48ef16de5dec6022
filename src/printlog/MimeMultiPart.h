#pragma once
#include "MimePart.h"

#include <QList>

namespace KivoLog {

// A multipart container. It does not own its children. Its boundary is 16 random bytes from the
// system generator in hexadecimal, drawn when the container is built and drawn again while a
// rendered child contains it. A child that refuses to render makes the container render nothing.
class MimeMultiPart : public MimePart
{
    Q_OBJECT

public:
    enum MultiPartType { Mixed = 0, Digest = 1, Alternative = 2, Related = 3, Report = 4, Signed = 5, Encrypted = 6 };
    Q_ENUM(MultiPartType)

    explicit MimeMultiPart(MultiPartType type = Related);

    void addPart(MimePart* part);
    const QList<MimePart*>& getParts() const;

    void setMimeType(MultiPartType type);
    MultiPartType getMimeType() const;

    // The boundary to use; it is still replaced when a child contains it.
    void setBoundary(const QString& boundary);
    const QString& getBoundary() const;

    void prepare() override;

private:
    static QString drawBoundary();

    QList<MimePart*> m_parts;
    MultiPartType m_type;
};

} // namespace KivoLog

#pragma once
// Base of every library row: the row's file path (its name) and its picture cell. The cell widget
// is made when a table first asks for it and belongs to that table's cell from then on: clearing
// the table deletes it and the next showing makes a new one, so only the rows of the shown page
// hold widgets. A widget never placed in a table is deleted with the row.
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class LabelUI;

class TabelItem : public QObject
{
    Q_OBJECT
public:
    explicit TabelItem(QObject* parent = nullptr);
    ~TabelItem() override;

    void setName(const QString& name) { m_name = name; }
    QString Name() const { return m_name; }
    void setImg(const QPixmap& pixmap);
    LabelUI* pImgLabel();

private:
    QString m_name;
    QPixmap m_picture;
    QPointer<LabelUI> m_pImgLabel;
};

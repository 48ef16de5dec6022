#pragma once
#include "KivoFramelessDrag.h"

#include <QDialog>

class KivoSliceConfigureModel;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStandardItemModel;

// "3rd Party Resin Settings": the user-defined resins by name, with Add, Remove and (double
// click) Edit through the resin parameter editor. Every change goes at once to the slice
// configuration model, which writes the user resin file and tells the other views; the list keeps
// nothing but its rows (name, id under Qt::UserRole).
class KivoSelfDefineResin : public QDialog
{
    Q_OBJECT

public:
    explicit KivoSelfDefineResin(QDialog* parent = nullptr);

    // Keeps the model and lists its user-defined resins; once, right after construction.
    void setSliceConfigModel(KivoSliceConfigureModel* model);

    void drawShadow(QPainter& painter);

    // Runs the list modally over the configuration model: what the resin "..." button of the
    // parameter panels does.
    static void execFor(KivoSliceConfigureModel* model);

public slots:
    void on_add_clicked();
    void on_remove_clicked();
    void onTreeviewdoubleclicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void appendRow(const QString& name, int id);
    QVector<QString> resinNames() const;

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QListView* m_listView = nullptr;
    QStandardItemModel* m_model = nullptr;
    KivoSliceConfigureModel* m_sliceConfigModel = nullptr;
    KivoFramelessDrag m_drag;
};

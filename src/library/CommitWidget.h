#pragma once
// The "Operate" cell of a purchased row: the Comment button.
#include <QWidget>

class QPushButton;

class CommitWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CommitWidget(QWidget* parent = nullptr);

    QPushButton* m_pLibraryBtnCommit = nullptr;

signals:
    void sig_commit();

public slots:
    void on_m_pLibraryBtnCommit_clicked();
};

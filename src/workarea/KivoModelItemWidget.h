#pragma once
// One row of the model list: the eye check box (model shown or hidden) and the model's name.
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidgetItem;

class KivoModelItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KivoModelItemWidget(QWidget* parent = nullptr);
    ~KivoModelItemWidget() override;

    void setItemContent(const QString& text, QListWidgetItem* item);
    // Reported like a user change.
    void setItemChecked(bool checked);
    void setItemSelected();
    void setItemNotSelected();
    // Sets the box (checked for any state but 0) without reporting it.
    void ChangeState(int state);
    bool getIsChecked() const;
    int isItemSelected() const { return m_selected; }
    QListWidgetItem* item() const { return m_item; }
    QLabel* nameLabel() const { return m_name; }
    QCheckBox* checkBox() const { return m_checkBox; }

signals:
    void rightButtonPress();
    void StateChanged(QListWidgetItem* item, int state);

public slots:
    void procStateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QGridLayout* m_layout = nullptr;
    QLabel* m_name = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QListWidgetItem* m_item = nullptr;
    int m_selected = 0;
};

/*
 * Implements the editing interface without editing anything. Every action goes through add(),
 * which appends a named record that the override then fills with its arguments, so one list holds
 * the order and the content of all calls. The two getters and the drag step's result come from
 * public fields that a test sets beforehand. Tests read the list through names(), last() and
 * count(), or directly, and empty it with clear() between steps.
 */
#pragma once
// A stand-in for the support manager's editing entry points: records every call the view makes,
// in order, with its arguments, and answers the view's questions (drawing, snap target, Alt,
// whether a drag step moved anything) with values the test sets.
#include "KivoSupportEditOperations.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <ostream>

// Call lists print as words in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "[" << list.join(QStringLiteral(", ")).toStdString() << "]";
}

namespace ViewTest {

class RecordingSupportEditOperations : public KivoSupportEditOperations
{
public:
    // One record type serves all the methods, so a field that a call does not use keeps its
    // default. A null pointer or a zero vector may therefore mean either "not passed" or "passed
    // as such", and the name tells which fields count.
    struct Call
    {
        QString name;
        // The pointers are stored as they came and keep nothing alive, so they are good only while
        // the test holds the objects.
        KivoModelInstance* model = nullptr;
        KivoSupportInstance* support = nullptr;
        QVector3D point;
        QVector3D normal;
        // For the calls that end an edit this holds the plate point, because point is already
        // taken by the first argument.
        QVector3D supportPoint;
        // Its sense depends on the call: whether a context was given for onAddSupport, whether the
        // point is on the plate for the tray calls, and whether it is on a model for the calls
        // that end an edit.
        bool flag = false;
        QPoint screen;
        QVector<KivoSupportInstance*> nodes;
    };

    // The names of the calls that change something, in order (questions are left out).
    QStringList names() const
    {
        QStringList out;
        for (const Call& c : calls)
            out << c.name;
        return out;
    }
    // The last call of that name; an empty call when there is none.
    Call last(const QString& name) const
    {
        // Searches from the end, so after several drag steps the newest one is returned.
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls[i].name == name)
                return calls[i];
        }
        // The name stays empty in this case, which is how a test can tell "never called" from a
        // call whose arguments were all defaults.
        return {};
    }
    int count(const QString& name) const { return names().count(name); }
    // Drops only the records. The preset answers stay, so a test can clear between steps and keep
    // its setup.
    void clear() { calls.clear(); }

    void onHeadToLeft() override { add("onHeadToLeft"); }
    void onHeadToUp() override { add("onHeadToUp"); }
    void onHeadToRigth() override { add("onHeadToRigth"); }
    void onHeadToDown() override { add("onHeadToDown"); }
    void onCancelDragingGenerateSupport() override { add("onCancelDragingGenerateSupport"); }

    // add() returns the new record by reference, so the argument can be stored in the same
    // statement.
    void onSelectedSupport(KivoSupportInstance* node) override { add("onSelectedSupport").support = node; }
    void onInternalDeselectSupport() override { add("onInternalDeselectSupport"); }
    void beginBoxSelecteSupports() override { add("beginBoxSelecteSupports"); }
    void boxSelectingSupports(QVector<KivoSupportInstance*> nodes) override
    {
        add("boxSelectingSupports").nodes = nodes;
    }
    void endBoxSelecteSupports() override { add("endBoxSelecteSupports"); }
    void onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                      QOpenGLContext* context) override
    {
        Call& c = add("onAddSupport");
        c.model = instance;
        c.point = point;
        c.normal = normal;
        // Only the presence of the context is kept, not the pointer.
        c.flag = context != nullptr;
    }
    void onBeginSelectedSupportInEditMode(KivoSupportInstance* part) override
    {
        add("onBeginSelectedSupportInEditMode").support = part;
    }
    bool modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                QVector3D& normal) override
    {
        Call& c = add("modifySelectedSupports_DraggingOnModel");
        c.model = instance;
        c.point = point;
        c.normal = normal;
        // The step is recorded whatever the answer, so a test can set dragStepMoves to false and
        // still see that the view asked.
        return dragStepMoves;
    }
    void modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate) override
    {
        Call& c = add("modifySelectedFootSupports_DraggingOnTray");
        c.point = point;
        c.flag = onPlate;
    }
    void removeConnection() override { add("removeConnection"); }
    void endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                        const QVector3D& platePoint) override
    {
        Call& c = add("endEditSupport");
        c.point = point;
        c.normal = normal;
        c.flag = onModel;
        c.supportPoint = platePoint;
    }
    void onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                           QVector3D platePoint) override
    {
        Call& c = add("onEndSelectedSupportCustormerMode");
        c.point = point;
        c.normal = normal;
        c.flag = onModel;
        c.supportPoint = platePoint;
    }
    void setScreenPosition(QPoint position) override { add("setScreenPosition").screen = position; }
    // This getter and the two others like it record nothing, so the number of times the view asks
    // does not disturb the expected call lists.
    bool getSupportGrowVertical() const override { return growVertical; }

    void onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal) override
    {
        Call& c = add("onDragingStart_GenSup_fromModel");
        c.model = model;
        c.point = point;
        c.normal = normal;
    }
    void onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance* support) override
    {
        Call& c = add("onDragingStart_GenSup_fromTray");
        c.point = point;
        c.support = support;
    }
    void onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point) override
    {
        Call& c = add("onDragingStart_GenSup_fromSupport");
        c.support = support;
        c.point = point;
    }
    void onDragingStart_Select_fromTray() override { add("onDragingStart_Select_fromTray"); }
    bool isGeneratingSupportByMouse() const override { return generating; }
    // Carries two targets at once, the place on the model and the support with its own point, and
    // both are kept so a test can check either.
    void onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                  KivoSupportInstance* support, QVector3D supportPoint) override
    {
        Call& c = add("onDraging_GenSup_OnModel");
        c.model = model;
        c.point = point;
        c.normal = normal;
        c.support = support;
        c.supportPoint = supportPoint;
    }
    void onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                 QVector3D supportPoint) override
    {
        Call& c = add("onDraging_GenSup_OnTray");
        c.point = platePoint;
        c.flag = onPlate;
        c.support = support;
        c.supportPoint = supportPoint;
    }
    // Null by default, which stands for no support to snap to.
    KivoSupportInstance* getMagneticSupportInstance() const override { return magnetic; }
    void onDragingEnd_GenSup_OnModel(KivoModelInstance* model) override
    {
        add("onDragingEnd_GenSup_OnModel").model = model;
    }
    void onDragingEnd_GenSup_OnTray(QVector3D platePoint, bool onPlate) override
    {
        Call& c = add("onDragingEnd_GenSup_OnTray");
        c.point = platePoint;
        c.flag = onPlate;
    }
    void onDragingEnd_GenSup_onSupport(KivoSupportInstance* support, QVector3D supportPoint) override
    {
        Call& c = add("onDragingEnd_GenSup_onSupport");
        c.support = support;
        c.supportPoint = supportPoint;
    }
    void onEndNoDragMouse() override { add("onEndNoDragMouse"); }

    // Public so that tests can also look at a call by its index or compare the total number.
    QVector<Call> calls;
    // The answers.
    bool generating = false;
    bool growVertical = false;
    // True by default, so drags count as moving something unless a test says otherwise.
    bool dragStepMoves = true;
    KivoSupportInstance* magnetic = nullptr;

private:
    // The reference points into the list and is good only until the next append, which may move
    // the records. Callers fill it at once and do not keep it.
    Call& add(const QString& name)
    {
        calls.append(Call());
        calls.last().name = name;
        return calls.last();
    }
};

} // namespace ViewTest

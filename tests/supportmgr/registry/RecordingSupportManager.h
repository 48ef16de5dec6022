/*
 * Stands in for the support manager by overriding its virtual methods: each override writes a log
 * entry first and then hands the same arguments to KivoSupportManager, so the real work still
 * happens. Some overrides that receive float maps or support lists also put a text form of them in
 * a second log. The call log goes to the object's own list or to one lent by the test, chosen anew
 * at each call, while the payload log stays in the object. Private helpers turn models, values and
 * lists into the text that is stored.
 */
#pragma once
// The support manager as the registry and the undo commands see it, writing every call into a
// call log (its own, or one shared with other doubles) before doing what the manager does, so
// the order in which they reach it can be checked.
#include "KivoModelInstance.h"
#include "KivoSupportManager.h"

#include <QStringList>

namespace InstanceTest {

// The two logs do not run in step: only some overrides add a payload entry, so an index in
// callLog() says nothing about the matching index in payloadLog(). A new override should record
// before it forwards, or nested calls would appear ahead of the call that caused them.
class RecordingSupportManager : public KivoSupportManager
{
public:
    // One name per call, with the model's name where one is given.
    QStringList callLog() const { return m_log ? *m_log : m_ownLog; }
    // Payload entries survive this call, so a test that clears midway still sees the earlier
    // payloads in payloadLog().
    void clearCallLog()
    {
        // A shared list is emptied for everyone who writes to it, so entries from the other
        // doubles disappear too.
        if (m_log)
            m_log->clear();
        // The own log is cleared even while a shared one is in use; otherwise going back with
        // setSharedCallLog(nullptr) would bring old entries to light.
        m_ownLog.clear();
    }
    // Writes into the given list instead of its own; null goes back.
    void setSharedCallLog(QStringList* log) { m_log = log; }
    // What the calls that take values or lists were given, one entry per such call, so a command
    // that hands its old and new payloads the wrong way round is seen.
    QStringList payloadLog() const { return m_payloadLog; }

    // Whether the model has a support group, asked as the registry asks (and not logged).
    bool hasSupportGroup(KivoModelInstance* instance)
    {
        // Both handles start out null and are filled through references. The list is there only
        // because the signature asks for it, and the group alone decides the answer.
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        // The qualified name bypasses virtual dispatch, so the logging override below does not run
        // and a test can ask this between two checks of the call log.
        KivoSupportManager::onGetInstanceSupportInfo(instance, group, list);
        return !group.isNull();
    }

    void onSelectedChanged(QVector<KivoModelInstance*> instances) override
    {
        QStringList names;
        for (KivoModelInstance* instance : instances)
            names.append(nameOf(instance));
        // The text is put together here because record() can append only one model. Models a and b
        // give "support.onSelectedChanged(a,b)", an empty selection gives "()", and a null entry
        // shows as "-".
        record(QStringLiteral("support.onSelectedChanged(") + names.join(QLatin1Char(',')) + QLatin1Char(')'));
        // Any virtual call the base makes on this object from here comes back to the overrides and
        // is logged after its cause.
        KivoSupportManager::onSelectedChanged(instances);
    }
    // Only the model is logged. The offset is passed on but appears in neither log, so a test has
    // to check it by its effect.
    void onSelectedMoving(KivoModelInstance* instance, QVector3D offset) override
    {
        record(QStringLiteral("support.onSelectedMoving"), instance);
        KivoSupportManager::onSelectedMoving(instance, offset);
    }
    void onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation) override
    {
        record(QStringLiteral("support.onSelectedBeginRotate"), instance);
        KivoSupportManager::onSelectedBeginRotate(instance, rotation);
    }
    void onSelectedBeginScale(KivoModelInstance* instance) override
    {
        record(QStringLiteral("support.onSelectedBeginScale"), instance);
        KivoSupportManager::onSelectedBeginScale(instance);
    }
    // The entry is written before the base sees the two references, and the caller's own handles
    // are forwarded, so whatever the base stores in them reaches the caller.
    void onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                   KivoSupportListPtr& list) override
    {
        record(QStringLiteral("support.onAddSupportToTheInstance"), instance);
        KivoSupportManager::onAddSupportToTheInstance(instance, group, list);
    }
    void onRemoveSupportFromInstance(KivoModelInstance* instance) override
    {
        record(QStringLiteral("support.onRemoveSupportFromInstance"), instance);
        KivoSupportManager::onRemoveSupportFromInstance(instance);
    }
    // One entry covers the whole batch, with the names joined as in onSelectedChanged; an empty
    // batch is still logged, as "()".
    void onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances) override
    {
        QStringList names;
        for (KivoModelInstance* instance : instances)
            names.append(nameOf(instance));
        record(QStringLiteral("support.onRemoveSupportsFromInstance(") + names.join(QLatin1Char(','))
               + QLatin1Char(')'));
        KivoSupportManager::onRemoveSupportsFromInstance(instances);
    }
    void onRemoveSupportsDetached() override
    {
        record(QStringLiteral("support.onRemoveSupportsDetached"));
        KivoSupportManager::onRemoveSupportsDetached();
    }
    void onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                  KivoSupportListPtr& list) override
    {
        record(QStringLiteral("support.onGetInstanceSupportInfo"), instance);
        KivoSupportManager::onGetInstanceSupportInfo(instance, group, list);
    }
    void updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x) override
    {
        // The parameter named record hides the member function of that name, so this-> is
        // required; a bare record(...) would not compile.
        this->record(QStringLiteral("support.updateSupportInstanceByX"));
        KivoSupportManager::updateSupportInstanceByX(record, x);
    }
    void updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y) override
    {
        // The parameter hides the member function here as well. The y value is not logged, only
        // the fact of the call.
        this->record(QStringLiteral("support.updateSupportInstanceByY"));
        KivoSupportManager::updateSupportInstanceByY(record, y);
    }
    // The maps are non-const references and go on uncopied, so changes made by the base are seen
    // by the caller.
    void internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists) override
    {
        record(QStringLiteral("support.internalAddSupportByInstance"));
        KivoSupportManager::internalAddSupportByInstance(groups, lists);
    }
    void internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists) override
    {
        record(QStringLiteral("support.internalRemoveSupportGroupsList"));
        KivoSupportManager::internalRemoveSupportGroupsList(groups, lists);
    }
    void onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list) override
    {
        // The model is named in the entry; the list is only forwarded and leaves no payload.
        record(QStringLiteral("support.onInternalSelectedSupport"), instance);
        KivoSupportManager::onInternalSelectedSupport(instance, list);
    }
    void onInternalResetAndClearSelectedSupport() override
    {
        record(QStringLiteral("support.onInternalResetAndClearSelectedSupport"));
        KivoSupportManager::onInternalResetAndClearSelectedSupport();
    }
    void changeSupportState() override
    {
        record(QStringLiteral("support.changeSupportState"));
        KivoSupportManager::changeSupportState();
    }
    void onInternalBoxSeleteSupport(KivoSupportListMap selection) override
    {
        // Written before forwarding, so the text describes what the caller handed over, whatever
        // the base does with the lists afterwards.
        m_payloadLog.append(payload(selection));
        record(QStringLiteral("support.onInternalBoxSeleteSupport"));
        KivoSupportManager::onInternalBoxSeleteSupport(selection);
    }
    void onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                            const SupportSizeSnapshot& before) override
    {
        // Only the new values are turned into text; the snapshot of earlier sizes is forwarded
        // unlogged. Values 0.4 and 0.6 give the entry "0.4,0.6".
        m_payloadLog.append(payload(values));
        record(QStringLiteral("support.onInternalChangedSupportTouchPoint"));
        KivoSupportManager::onInternalChangedSupportTouchPoint(values, before);
    }
    void onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                     const SupportSizeSnapshot& before) override
    {
        // The payload looks the same for all four size changes, so the call log is what tells a
        // head length from a radius.
        m_payloadLog.append(payload(values));
        record(QStringLiteral("support.onInternalChangedHeadLength"));
        KivoSupportManager::onInternalChangedHeadLength(values, before);
    }
    void onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                            const SupportSizeSnapshot& before) override
    {
        m_payloadLog.append(payload(values));
        record(QStringLiteral("support.onInternalChangedSupportBodyRadius"));
        KivoSupportManager::onInternalChangedSupportBodyRadius(values, before);
    }
    void onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                               const SupportSizeSnapshot& before) override
    {
        m_payloadLog.append(payload(values));
        record(QStringLiteral("support.onInternalChangedSupportTouchHeadRate"));
        KivoSupportManager::onInternalChangedSupportTouchHeadRate(values, before);
    }
    void onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists) override
    {
        // Neither map is put in the payload log, so only the order of this call can be read from
        // the logs.
        record(QStringLiteral("support.onInternalEditAddSupports"));
        KivoSupportManager::onInternalEditAddSupports(groups, lists);
    }
    void onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists) override
    {
        record(QStringLiteral("support.onInternalEditRemoveSupports"));
        KivoSupportManager::onInternalEditRemoveSupports(groups, lists);
    }
    // The class keyword allows the type to be only declared. That declaration must already be
    // visible from the included headers, or the name would introduce a new class in InstanceTest
    // and the override would no longer match the base.
    void onInternalEditKeyDeleteSupports(const class DeleteSupportInfo& info) override
    {
        record(QStringLiteral("support.onInternalEditKeyDeleteSupports"));
        KivoSupportManager::onInternalEditKeyDeleteSupports(info);
    }
    void onInternalEditKeyAddSupports(const class DeleteSupportInfo& info) override
    {
        record(QStringLiteral("support.onInternalEditKeyAddSupports"));
        KivoSupportManager::onInternalEditKeyAddSupports(info);
    }
    // The info is a non-const reference, so the base works on the command's own object and may
    // change it for the next undo or redo.
    void onInternalRedoRecoverDragSupport(class EditDragCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalRedoRecoverDragSupport"));
        KivoSupportManager::onInternalRedoRecoverDragSupport(info);
    }
    void onInternalUndoRecoverDragSupport(class EditDragCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalUndoRecoverDragSupport"));
        KivoSupportManager::onInternalUndoRecoverDragSupport(info);
    }
    void onInternalRedoCustomDragSingle(KivoSupportListMap supports) override
    {
        m_payloadLog.append(payload(supports));
        // The suffix "(map)" or "(list)" tells the two overloads apart, since their names alone
        // would give identical entries.
        record(QStringLiteral("support.onInternalRedoCustomDragSingle(map)"));
        KivoSupportManager::onInternalRedoCustomDragSingle(supports);
    }
    void onInternalRedoCustomDragSingle(KivoSupportListPtr supports) override
    {
        // A single list is logged as its address, so a test can compare this entry with the one
        // from undo and see which list each direction received.
        m_payloadLog.append(payload(supports));
        record(QStringLiteral("support.onInternalRedoCustomDragSingle(list)"));
        KivoSupportManager::onInternalRedoCustomDragSingle(supports);
    }
    void onInternalUndoCustomDragSingle(KivoSupportListMap supports) override
    {
        m_payloadLog.append(payload(supports));
        record(QStringLiteral("support.onInternalUndoCustomDragSingle(map)"));
        KivoSupportManager::onInternalUndoCustomDragSingle(supports);
    }
    void onInternalUndoCustomDragSingle(KivoSupportListPtr supports) override
    {
        m_payloadLog.append(payload(supports));
        record(QStringLiteral("support.onInternalUndoCustomDragSingle(list)"));
        KivoSupportManager::onInternalUndoCustomDragSingle(supports);
    }
    void onInternalRedoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalRedoCustomDragAttachSupport"));
        KivoSupportManager::onInternalRedoCustomDragAttachSupport(info);
    }
    void onInternalUndoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalUndoCustomDragAttachSupport"));
        KivoSupportManager::onInternalUndoCustomDragAttachSupport(info);
    }
    void onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports) override
    {
        // The payload names the list by address; the redo and undo entries differ when the two
        // directions are given different list objects.
        m_payloadLog.append(payload(supports));
        record(QStringLiteral("support.onInternalRedoCustomDetachModelSupport"));
        KivoSupportManager::onInternalRedoCustomDetachModelSupport(supports);
    }
    void onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports) override
    {
        m_payloadLog.append(payload(supports));
        record(QStringLiteral("support.onInternalUndoCustomDetachModelSupport"));
        KivoSupportManager::onInternalUndoCustomDetachModelSupport(supports);
    }
    void onInternalRedoCustomDragConnection(const class CustomDragConnectionCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalRedoCustomDragConnection"));
        KivoSupportManager::onInternalRedoCustomDragConnection(info);
    }
    void onInternalUndoCustomDragConnection(const class CustomDragConnectionCommandInfo& info) override
    {
        record(QStringLiteral("support.onInternalUndoCustomDragConnection"));
        KivoSupportManager::onInternalUndoCustomDragConnection(info);
    }

private:
    // Iterating a QMap gives the values in key order, and the keys are pointers, so the order of
    // differing values can change between runs. Numbers have up to six significant digits: 0.1f
    // prints as "0.1". An empty map gives an empty string, which is still appended as an entry.
    static QString payload(const QMap<KivoSupportInstance*, float>& values)
    {
        QStringList parts;
        for (float value : values)
            parts.append(QString::number(double(value)));
        return parts.join(QLatin1Char(','));
    }
    // Identifies the list object, not its contents: two handles to one list give the same hex
    // text, edits inside the list do not alter it, and a null handle gives "0".
    static QString payload(const KivoSupportListPtr& list) { return QString::number(quintptr(list.data()), 16); }
    // Joins the addresses in key order and drops the keys, so the text does not show which model a
    // list belongs to.
    static QString payload(const KivoSupportListMap& lists)
    {
        QStringList parts;
        for (const KivoSupportListPtr& list : lists)
            parts.append(payload(list));
        return parts.join(QLatin1Char(','));
    }
    static QString nameOf(KivoModelInstance* instance) { return instance ? instance->getName() : QStringLiteral("-"); }
    // With model a the entry is "call(a)"; without a model it is the bare call. A null model
    // passed to a single-model override therefore leaves no parentheses, whereas a null inside a
    // vector shows as "-".
    void record(const QString& call, KivoModelInstance* instance = nullptr)
    {
        QStringList& log = m_log ? *m_log : m_ownLog;
        log.append(instance ? call + QLatin1Char('(') + nameOf(instance) + QLatin1Char(')') : call);
    }

    QStringList m_ownLog;
    QStringList m_payloadLog;
    // Borrowed, not owned: the list must outlive its use here, or be detached first with
    // setSharedCallLog(nullptr).
    QStringList* m_log = nullptr;
};

} // namespace InstanceTest

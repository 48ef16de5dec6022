// The listener list behind every listener kind of the model registry: registration order, no
// doubles, and listeners that change the list while it is being notified.
#include "KivoListenerList.h"
#include "KivoModelInstanceManager.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace {

class Probe
{
public:
    Probe(QStringList& log, const QString& name)
        : log(log)
        , name(name)
    {
    }
    void heard(int round)
    {
        log.append(name + QString::number(round));
        if (onHeard)
            onHeard();
    }

    QStringList& log;
    QString name;
    std::function<void()> onHeard;
};

} // namespace

TEST(KivoListenerList, CallsInRegistrationOrderOnceEach)
{
    QStringList log;
    Probe a(log, "a"), b(log, "b"), c(log, "c");
    KivoListenerList<Probe> list;
    list.add(&b);
    list.add(&a);
    list.add(&b);
    list.add(&c);
    EXPECT_EQ(list.size(), 3) << "a second registration of b is ignored";

    list.notify(&Probe::heard, 1);
    EXPECT_EQ(log.join(' ').toStdString(), "b1 a1 c1") << "registration order, b once";

    list.remove(&a);
    list.remove(&a);
    log.clear();
    list.notify(&Probe::heard, 2);
    EXPECT_EQ(log.join(' ').toStdString(), "b2 c2") << "a removed; removing it again changes nothing";

    list.add(&a);
    log.clear();
    list.notify(&Probe::heard, 3);
    EXPECT_EQ(log.join(' ').toStdString(), "b3 c3 a3") << "registering again appends";
}

// Three probes a, b, c registered in that order; the row's probe changes the list when it is
// called in the first round, and both rounds are logged.
TEST(KivoListenerList, ToleratesChangesDuringARound)
{
    struct Row
    {
        const char* name;
        int actor;
        std::function<void(KivoListenerList<Probe>&, std::vector<Probe*>&)> change;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"b removes itself", 1, [](KivoListenerList<Probe>& list, std::vector<Probe*>& p) { list.remove(p[1]); },
         "a1 b1 c1 a2 c2"},
        {"a removes the later c, which must not be called any more", 0,
         [](KivoListenerList<Probe>& list, std::vector<Probe*>& p) { list.remove(p[2]); }, "a1 b1 a2 b2"},
        {"b removes the earlier a; c after it is not skipped", 1,
         [](KivoListenerList<Probe>& list, std::vector<Probe*>& p) { list.remove(p[0]); }, "a1 b1 c1 b2 c2"},
        {"a registers d, heard from the next round", 0,
         [](KivoListenerList<Probe>& list, std::vector<Probe*>& p) { list.add(p[3]); }, "a1 b1 c1 a2 b2 c2 d2"},
        {"b removes and registers itself again, moving to the end", 1,
         [](KivoListenerList<Probe>& list, std::vector<Probe*>& p) {
             list.remove(p[1]);
             list.add(p[1]);
         },
         "a1 b1 c1 a2 c2 b2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList log;
        Probe a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
        std::vector<Probe*> probes = {&a, &b, &c, &d};
        KivoListenerList<Probe> list;
        list.add(&a);
        list.add(&b);
        list.add(&c);
        bool done = false;
        probes[row.actor]->onHeard = [&] {
            if (!done) {
                done = true;
                row.change(list, probes);
            }
        };
        list.notify(&Probe::heard, 1);
        list.notify(&Probe::heard, 2);
        EXPECT_EQ(log.join(' ').toStdString(), row.expected);
    }
}

// The registry's listener kinds ride on the list: a slice-name listener that unregisters itself
// and the next one while being told the name leaves the registry usable.
TEST(KivoListenerList, RegistryListenerMayUnregisterWhileNotified)
{
    class NameProbe : public KivoModelInstanceManager::NameChangedListener
    {
    public:
        void nameChanged(const QString& name) override
        {
            names.append(name);
            if (onHeard)
                onHeard();
        }
        QStringList names;
        std::function<void()> onHeard;
    };

    KivoModelInstanceManager registry;
    NameProbe first, second;
    registry.registerSliceNameListener(&first);
    registry.registerSliceNameListener(&second);
    first.onHeard = [&] {
        registry.unRegisterSliceNameListener(&first);
        registry.unRegisterSliceNameListener(&second);
    };
    registry.setSceneName(QStringLiteral("/projects/one.kivo"));
    registry.setSceneName(QStringLiteral("/projects/two.kivo"));
    EXPECT_EQ(first.names.join(' ').toStdString(), "one") << "heard the first name, then left";
    EXPECT_TRUE(second.names.isEmpty()) << "removed before its turn came";
}

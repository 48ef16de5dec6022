#pragma once
// Support chains for the editing tests, on top of the support manager's test harness.
#include "SupportManagerFixtures.h"

namespace SupportManagerTest {

// The node a support record stands for.
inline QSharedPointer<KivoSupportInstance> node(const Record& r)
{
    return r->supportInstance();
}

} // namespace SupportManagerTest

#pragma once
#include "KivoSupportListTypes.h"

// Support parts added to models by a click in edit mode, with the group that holds them.
class EditInstanceAddedSupportInfo
{
public:
    const KivoSupportListMap& instanceSupportList() const { return m_instanceSupportList; }
    void setInstanceSupportList(const KivoSupportListMap& map) { m_instanceSupportList = map; }
    const KivoSupportGroupMap& instanceGroup() const { return m_instanceGroup; }
    void setInstanceGroup(const KivoSupportGroupMap& map) { m_instanceGroup = map; }

private:
    KivoSupportListMap m_instanceSupportList;
    KivoSupportGroupMap m_instanceGroup;
};

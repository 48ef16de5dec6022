#pragma once
// Deleting supports: the record of what a deletion cuts (the selected nodes, the struts attached
// to deleted bodies, the lower links it breaks, and the order of every link list it cuts), and
// the redo and undo bodies of the deletion command, which destroy nothing.
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"

class DeleteSupportInfo;

class KivoSupportDeleter : public KivoSupportPart
{
public:
    explicit KivoSupportDeleter(KivoSupportParts& parts);

    // The selected support parts, as one undo step.
    void onDeletedSelectedSupportInstance();
    // Every support of no model, as one undo step (pushed even when there is none).
    void onRemoveSupportsDetached();
    void onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info);
    void onInternalEditKeyAddSupports(const DeleteSupportInfo& info);

private:
    // The selection with every part standing on a selected part, each under its own model.
    KivoSupportListMap withEverythingAbove(const KivoSupportListMap& selected);
};

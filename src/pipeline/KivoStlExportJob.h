#pragma once
// An STL export run: the placed models with their supports, copied on the GUI thread at its start
// and written to the file on the export's own thread (its process is that thread's run); every
// end, failed or not, gives the controls back and says how it went (stlExportEnded).
#include "KivoPipelineJob.h"

class KivoStlExportJob : public KivoPipelineJob
{
public:
    KivoStlExportJob(KivoWorkPipeline& pipeline, const QString& fileName);

    void start() override;
    // The export's end (KivoSTLExport::Status) with its message.
    void ended(int status, const QString& message);

private:
    const QString m_fileName;
};

/*
 * Joins what was asked for, taken from the request, with what the slicer counted, taken from its
 * report, and can then narrow the result to the facts a print record needs.
 */
#include "KivoSliceResult.h"

#include "KivoPrinterTypeMgr.h"

KivoSliceResult KivoSliceResult::of(const KivoSliceRequest& request, const KivoSliceWoker::SliceTaskInfo& task)
{
    KivoSliceResult result;
    result.filePath = task.filePath;
    // An empty path leaves the format at None. Otherwise the request's printer type decides it,
    // not the file's extension.
    if (!task.filePath.isEmpty())
        result.format =
            KivoPrinterTypeMgr::isSeriesMORVOC(request.settings.printerType) ? Format::Package : Format::LayerFile;
    result.printerType = request.settings.printerType;
    result.jobName = request.jobName;
    result.modelLength = request.modelLength;
    result.modelWidth = request.modelWidth;
    result.modelHeight = request.modelHeight;
    result.resinType = request.resinName;
    result.volume = task.volume;
    result.layerCount = task.layerCount;
    result.printSeconds = task.printTime;
    // The whole report is kept, so path, volume, layer count and print time exist twice; changing
    // one copy leaves the other as it was.
    result.task = task;
    return result;
}

KivoPrintJobFacts KivoSliceResult::printFacts() const
{
    KivoPrintJobFacts facts;
    facts.modelLength = modelLength;
    facts.modelWidth = modelWidth;
    facts.modelHeight = modelHeight;
    facts.resinType = resinType;
    facts.printSeconds = printSeconds;
    facts.volume = volume;
    return facts;
}

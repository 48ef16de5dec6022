#pragma once
#include "KivoStoreModelSize.h"

#include <QString>

namespace KivoStore {

// The summary of a store model as the service describes it. The text setters other than
// setPublish_time keep the previous value when given an empty text, so a reply missing a key does
// not blank what an earlier reply said; copies take every field as it is.
class ModelSummary
{
public:
    QString glue_information() const { return m_glueInformation; }
    void setGlue_information(const QString& value) { assignIfNotEmpty(m_glueInformation, value); }
    QString glue_quantity() const { return m_glueQuantity; }
    void setGlue_quantity(const QString& value) { assignIfNotEmpty(m_glueQuantity, value); }
    QString model_description() const { return m_modelDescription; }
    void setModel_description(const QString& value) { assignIfNotEmpty(m_modelDescription, value); }
    QString model_name() const { return m_modelName; }
    void setModel_name(const QString& value) { assignIfNotEmpty(m_modelName, value); }
    QString model_price() const { return m_modelPrice; }
    void setModel_price(const QString& value) { assignIfNotEmpty(m_modelPrice, value); }
    ModelSize model_size() const { return m_modelSize; }
    void setModel_size(const ModelSize& size) { m_modelSize = size; }
    QString model_print_time() const { return m_modelPrintTime; }
    void setModel_print_time(const QString& value) { assignIfNotEmpty(m_modelPrintTime, value); }
    QString model_slice_time() const { return m_modelSliceTime; }
    void setModel_slice_time(const QString& value) { assignIfNotEmpty(m_modelSliceTime, value); }
    QString user_information() const { return m_userInformation; }
    void setUser_information(const QString& value) { assignIfNotEmpty(m_userInformation, value); }
    // The publication time as the service writes it; null until set, and always assigned.
    QString publish_time() const { return m_publishTime; }
    void setPublish_time(const QString& value) { m_publishTime = value; }
    QString printer_type() const { return m_printerType; }
    void setPrinter_type(const QString& value) { assignIfNotEmpty(m_printerType, value); }

private:
    static void assignIfNotEmpty(QString& field, const QString& value)
    {
        if (!value.isEmpty())
            field = value;
    }

    QString m_glueInformation{QLatin1String("")};
    QString m_glueQuantity{QLatin1String("")};
    QString m_modelDescription{QLatin1String("")};
    QString m_modelName{QLatin1String("")};
    QString m_modelPrice{QLatin1String("")};
    ModelSize m_modelSize;
    QString m_modelPrintTime{QLatin1String("")};
    QString m_modelSliceTime{QLatin1String("")};
    QString m_userInformation{QLatin1String("")};
    QString m_publishTime;
    QString m_printerType{QLatin1String("")};
};

} // namespace KivoStore

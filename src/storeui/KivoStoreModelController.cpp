#include "KivoStoreModelController.h"

#include "KivoStoreJsonParse.h"
#include "WaitWidget.h"

namespace KivoStore {

ModelController* ModelController::getInstance()
{
    static ModelController* instance = new ModelController;
    return instance;
}

ModelController::ModelController()
    : QObject(nullptr)
{
    HttpOper::getInstance()->registerHttpDelegate(this);
}

ModelController::~ModelController()
{
    HttpOper::getInstance()->unRegisterHttpDelegate(this);
}

void ModelController::initParam()
{
    HttpOper::getInstance()->registerHttpDelegate(this);
}

void ModelController::registerDelegate(ModelControllerDelegate* delegate)
{
    m_delegates.append(delegate);
}

void ModelController::unRegisterDelegate(ModelControllerDelegate* delegate)
{
    m_delegates.removeOne(delegate);
}

void ModelController::notify(HttpOper::OperType type, bool success)
{
    // A tile may rebuild the grid from inside parseDataResult, destroying tiles of the snapshot;
    // those are skipped once they are no longer registered.
    const QList<ModelControllerDelegate*> snapshot = m_delegates;
    for (ModelControllerDelegate* delegate : snapshot) {
        if (!m_delegates.contains(delegate))
            continue;
        delegate->parseDataResult(type, success);
    }
}

void ModelController::parseError(HttpOper::OperType type)
{
    WaitWidget::getInstance()->setVisible(false);
    emit sig_error(JsonParse::getInstance()->getMsg());
    notify(type, false);
}

void ModelController::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    Q_UNUSED(type)
    Q_UNUSED(body)
}

} // namespace KivoStore

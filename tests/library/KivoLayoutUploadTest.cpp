// The page's publishing window: made once and hidden, renamed by every job the slicer writes,
// and answered for every project file it asks for (written, or failed with the controls back).
#include "KivoCrossOS.h"
#include "KivoLayoutTestSupport.h"
#include "KivoSliceModelWidget.h"
#include "KivoUpLoadWin.h"
#include "Ui_KivoUploadModelWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace KivoTest;

namespace {

void fillUploadForm(Ui_KivoUploadModelWin* form)
{
    form->modelname_lineedit->setText(QStringLiteral("Box"));
    form->category_combobox->setCurrentIndex(1);
    form->description_lineedit->setPlainText(QStringLiteral("A box."));
    form->free_btn->setChecked(true);
    form->agree_checkbox->setChecked(true);
}

} // namespace

TEST(KivoLayoutUpload, TheWindowFollowsTheSlicerAndThePageAnswersItsProjectFile)
{
    KivoUpLoadWin::installInWorkArea();
    PageFixture f;
    auto* window = qobject_cast<KivoUpLoadWin*>(f.page->uploadWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->parent(), nullptr);

    const QString temp = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
    ASSERT_TRUE(QDir().mkpath(temp));
    KivoSliceResult box;
    box.filePath = temp + "/Box.kstl";
    box.format = KivoSliceResult::Format::LayerFile;
    box.printerType = QStringLiteral("MORVO PLUS");
    emit f.page->sliceJobMade(box);
    EXPECT_EQ(window->sliceBaseName(), QStringLiteral("Box"));
    EXPECT_EQ(window->form()->modelname_lineedit->text(), QStringLiteral("Box"));

    // No model placed: the page fails the request and the window gets its controls back.
    Ui_KivoUploadModelWin* form = window->form();
    fillUploadForm(form);
    QSignalSpy ended(window, &KivoUpLoadWin::publicationEnded);
    form->upload_btn->click();
    ASSERT_TRUE(ended.size() == 1 || ended.wait(5000));
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Failed to prepare the model files."));
    EXPECT_TRUE(form->upload_btn->isEnabled());
    EXPECT_FALSE(form->cancel_btn->isEnabled());

    // With a model the page writes the project file on its worker and the window goes on; here
    // no job file was sliced, so the window stops with the preparer's reason.
    QTemporaryDir dir;
    f.page->loadingFiles({writeBox(dir.filePath("box.stl"), QVector3D(20, 20, 20))});
    ASSERT_TRUE(f.waitForJob());
    QFile::remove(temp + "/Box.kstl");
    fillUploadForm(form);
    form->upload_btn->click();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(QFile::exists(temp + "/Box.kivo")) << "the page wrote the project file";
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Slice not found, please slice a model first"));
    EXPECT_TRUE(form->upload_btn->isEnabled());
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled()) << "the page's controls are back too";
    QFile::remove(temp + "/Box.kivo");
}

TEST(KivoLayoutUpload, TheUploadWindowIsShownCentredOverThePage)
{
    // Whether the store session has a customer is the installed prompts' answer (the shell's);
    // the page only asks. Where the window goes is the prompts' base behaviour.
    KivoPrompts prompts;
    QWidget page;
    page.resize(800, 600);
    QWidget window;
    window.resize(200, 100);
    prompts.showWindow(&window, &page);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().topLeft(), page.mapToGlobal(QPoint(300, 250)));
    prompts.showWindow(nullptr, &page); // nothing to show, nothing happens
}

TEST(KivoLayoutUpload, ASlicedJobRenamesTheWindowAndShowSlicesOpensItsLayers)
{
    KivoUpLoadWin::installInWorkArea();
    PageFixture f;
    auto* window = qobject_cast<KivoUpLoadWin*>(f.page->uploadWindow());
    ASSERT_NE(window, nullptr);
    KivoSliceWoker::SliceTaskInfo job;
    job.filePath = QStringLiteral("/tmp/Gear.kstl");
    job.layerCount = 3;
    job.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(3);
    f.page->slicePanel()->onSliceWorkFinished(KivoSliceResult::of(KivoSliceRequest(), job));
    EXPECT_EQ(window->sliceBaseName(), QStringLiteral("Gear")) << "the slice panel's job name reaches the window";

    auto* show = f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("showSliceButton"));
    ASSERT_NE(show, nullptr);
    show->click();
    EXPECT_EQ(f.prompts->sliceViewLayers, QVector<int>{3}) << "Show Slices runs the preview of the job's layers";
}

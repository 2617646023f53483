/*
 * A modal window over the session's import form. Choosing a folder in the tree, or opening the
 * window with showOn, passes the folder to the form, and renderFiles then redraws the file list,
 * the button caption and the last import's lines from the form. The form can also push a new
 * caption through the setButtonShown callback, which the destructor clears.
 */
#include "ui/ImportWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ImportForm.h"
#include "app/Session.h"
#include "ui/QtText.h"

namespace glidara {

ImportWindow::ImportWindow(Session& session, QWidget* owner)
    : QWidget(owner, Qt::Window), form_(session.importForm()) {
    setObjectName("GetFiles");
    setWindowTitle(qs(std::string(ImportForm::kCaption)));
    setWindowModality(Qt::ApplicationModal);
    resize(640, 520);

    model_ = new QFileSystemModel(this);
    // The tree shows directories only, without "." and "..". The files appear in the list below,
    // which comes from the form.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName("folderTree");
    tree_->setModel(model_);
    // Column 0 holds the name, so the size, type and date columns are hidden.
    for (int column = 1; column < model_->columnCount(); ++column) {
        tree_->hideColumn(column);
    }
    tree_->header()->hide();
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderChosen(model_->filePath(current)); });

    includeSubs_ = new QCheckBox(qs(std::string(ImportForm::kIncludeSubs)), this);
    includeSubs_->setObjectName("IncludeSubs");
    connect(includeSubs_, &QCheckBox::toggled, this,
            [this](bool ticked) { form_.setIncludeSubs(ticked); });

    files_ = new QListWidget(this);
    files_->setObjectName("files");
    files_->setToolTip(qs(std::string(ImportForm::kFilesTip)));

    button_ = new QPushButton(this);
    button_->setObjectName("importChosen");
    connect(button_, &QPushButton::clicked, this, [this] {
        form_.importChosenFiles();
        renderFiles();
    });
    form_.setButtonShown([this] {
        button_->setText(qs(form_.buttonCaption()));
        // repaint draws at once rather than on a later pass of the event loop, so a caption the
        // form pushes while it is still working is seen.
        button_->repaint();
    });

    result_ = new QLabel(this);
    result_->setObjectName("ImportResult");
    result_->setWordWrap(true);
    result_->setTextFormat(Qt::PlainText);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 3);
    layout->addWidget(includeSubs_);
    layout->addWidget(files_, 2);
    layout->addWidget(button_);
    layout->addWidget(result_);
}

ImportWindow::~ImportWindow() {
    // The form outlives the window; it must not call back into it.
    form_.setButtonShown({});
}

void ImportWindow::addItem(QMenu* menu) {
    menu->addAction(qs(std::string(ImportForm::kMenuItem)), this,
                    [this] { showOn(QDir::homePath()); })
        ->setObjectName("mnuImportTextFiles");
}

void ImportWindow::showOn(const QString& folder) {
    form_.open(folder.toStdString());
    // The form decides the checkbox state on opening. If the state changes, toggled fires and
    // writes that same value back to the form.
    includeSubs_->setChecked(form_.includeSubs());
    const QModelIndex at = model_->index(folder);
    // A folder the model cannot find gives an invalid index. The tree is then left as it is,
    // though the form already has the folder.
    if (at.isValid()) {
        tree_->setCurrentIndex(at);
        tree_->scrollTo(at);
    }
    renderFiles();
    show();
    raise();
}

void ImportWindow::folderChosen(const QString& folder) {
    // An empty path, which filePath returns for an invalid index, is skipped.
    if (!folder.isEmpty()) {
        form_.chooseFolder(folder.toStdString());
        renderFiles();
    }
}

void ImportWindow::renderFiles() {
    files_->clear();
    for (const RecognisedFile& file : form_.files()) {
        files_->addItem(qs(file.entry));
    }
    button_->setText(qs(form_.buttonCaption()));
    QStringList lines;
    for (const std::string& line : form_.lastImportLines()) {
        lines << qs(line);
    }
    result_->setText(lines.join(QLatin1Char('\n')));
    // The result label stays hidden while the form holds no lines from an import.
    result_->setVisible(!lines.isEmpty());
}

void ImportWindow::closeEvent(QCloseEvent* event) {
    // Back to the main window, which shows the day the import stored.
    form_.close();
    event->accept();
}

}  // namespace glidara

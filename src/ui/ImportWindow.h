#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QFileSystemModel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeView;

namespace glidara {

class ImportForm;
class Session;

// "Get Data from Text Files": the desktop's folders as a tree, the box that takes in the
// folders one level below, the files recognised in the chosen folder and the button that
// imports them. Closing it returns to the main window.
class ImportWindow : public QWidget {
    Q_OBJECT
  public:
    ImportWindow(Session& session, QWidget* owner);
    ~ImportWindow() override;

    // The main menu's item that opens the window.
    void addItem(QMenu* menu);
    // Opens the window on `folder`.
    void showOn(const QString& folder);

    QTreeView* folders() const { return tree_; }
    QFileSystemModel* folderModel() const { return model_; }
    QCheckBox* includeSubs() const { return includeSubs_; }
    QListWidget* files() const { return files_; }
    QPushButton* importButton() const { return button_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void folderChosen(const QString& folder);
    void renderFiles();

    ImportForm& form_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QCheckBox* includeSubs_;
    QListWidget* files_;
    QPushButton* button_;
    QLabel* result_;  // what the last import did, until the next one
};

}  // namespace glidara

/*
 * Carries out the program's dialogs with Qt's standard message boxes, input boxes and file
 * choosers, each modal to the window owner() picks. Each asking method returns no value when the
 * pilot cancels. prompt reads the dialog's ok flag for this, and the file and folder choosers
 * treat an empty path as cancelled. Text passes from the core's UTF-8 strings to QString through
 * qs and back through toStdString. Until setParent is called, owner() returns null and the boxes
 * have no owner window.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/QtText.h"

namespace glidara {

namespace {

// Title for the message and yes/no boxes, and for prompts whose given title is empty.
const QString kCaption = QStringLiteral("Glidara");

}  // namespace

QWidget* QtDialogs::owner() const {
    QWidget* active = QApplication::activeWindow();
    // The active window is taken only when it is the main window or a direct child of it. Any
    // other window, or none, falls back to parent_.
    if (active != nullptr && parent_ != nullptr &&
        (active == parent_ || active->parentWidget() == parent_)) {
        return active;
    }
    return parent_;
}

void QtDialogs::message(const std::string& text) {
    QMessageBox::information(owner(), kCaption, qs(text));
}

std::optional<std::string> QtDialogs::prompt(const std::string& text,
                                             const std::string& defaultAnswer,
                                             const std::string& title, bool secret) {
    bool ok = false;
    const QString answer = QInputDialog::getText(
        owner(), title.empty() ? kCaption : qs(title), qs(text),
        secret ? QLineEdit::Password : QLineEdit::Normal, qs(defaultAnswer), &ok);
    // A cancelled prompt returns nothing, while an accepted empty line returns an empty string, so
    // callers can tell the two apart.
    if (!ok) {
        return std::nullopt;
    }
    return answer.toStdString();
}

std::optional<std::string> QtDialogs::ask(const std::string& text, const std::string& defaultAnswer,
                                          const std::string& title) {
    // ask and askSecret differ only in the echo mode: the secret one masks what is typed.
    return prompt(text, defaultAnswer, title, false);
}

std::optional<std::string> QtDialogs::askSecret(const std::string& text,
                                                const std::string& defaultAnswer,
                                                const std::string& title) {
    return prompt(text, defaultAnswer, title, true);
}

bool QtDialogs::askYesNo(const std::string& text, bool defaultNo) {
    // defaultNo puts the default button on No, so Enter answers no; any other way of closing the
    // box also counts as no.
    const auto answer =
        QMessageBox::question(owner(), kCaption, qs(text), QMessageBox::Yes | QMessageBox::No,
                              defaultNo ? QMessageBox::No : QMessageBox::Yes);
    return answer == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::askSaveFile(const std::string& title,
                                                  const std::string& defaultPath,
                                                  const std::string& filter) {
    // The chooser asks before replacing a file that is there.
    const QString chosen =
        QFileDialog::getSaveFileName(owner(), qs(title), qs(defaultPath), qs(filter));
    // The chooser hands back an empty name when cancelled, so empty means no file was picked.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

std::optional<std::string> QtDialogs::askOpenFile(const std::string& title,
                                                  const std::string& defaultPath,
                                                  const std::string& filter) {
    const QString chosen =
        QFileDialog::getOpenFileName(owner(), qs(title), qs(defaultPath), qs(filter));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

std::optional<std::string> QtDialogs::askFolder(const std::string& title,
                                                const std::string& defaultPath) {
    // Only an existing folder can be picked; an empty answer again means cancelled.
    const QString chosen = QFileDialog::getExistingDirectory(owner(), qs(title), qs(defaultPath));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

}  // namespace glidara

#pragma once
// A window on fixture files: a program folder with the rate and tax files, the current folder
// with the instructions and the ledger template, and every message and error box recorded.

#include "app/TForm1.h"
#include "rtl/gbk.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

struct RecordedBox {
    widgets::BoxKind kind;
    QString text;
};

class WindowFixture {
  public:
    static constexpr const char* kTaxFile = calc::kTaxFile;
    static constexpr const char* kRateFile = calc::kRateFile;
    static constexpr const char* kInstructionsFile = calc::kInstructionsFile;
    static constexpr const char* kLedgerTemplate = calc::kLedgerTemplate;

    WindowFixture()
        : previousDir_(QDir::currentPath()), previousDataHome_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", userData_.path().toUtf8());
        QDir(programDir_.path()).mkpath("cwd");
        QDir::setCurrent(CurrentDir());
        widgets::SetBoxHandler([this](widgets::BoxKind kind, const QString& text) {
            boxes.push_back({kind, text});
        });
    }
    ~WindowFixture() {
        widgets::SetBoxHandler({});
        QDir::setCurrent(previousDir_);
        qputenv("XDG_DATA_HOME", previousDataHome_);
    }

    // Copies the bundled data: rate and tax files into the program folder, the instructions and
    // the ledger template into the current folder.
    void UseBundledData() {
        CopyBundled(kTaxFile, ProgramDir());
        CopyBundled(kRateFile, ProgramDir());
        CopyBundled(calc::kBigBankRateFile, ProgramDir());
        CopyBundled(calc::kProductRateFile, ProgramDir());
        CopyBundled(calc::kBigBankProductRateFile, ProgramDir());
        CopyBundled(calc::kBondIssueFile, ProgramDir());
        CopyBundled(calc::kCpiFile, ProgramDir());
        CopyBundled(kInstructionsFile, CurrentDir());
        CopyBundled(kLedgerTemplate, CurrentDir());
    }

    // Writes UTF-8 text into the folder as GBK.
    void WriteGbk(const QString& folder, const char* name, const std::string& utf8) {
        QFile file(folder + "/" + QString::fromUtf8(name));
        file.open(QIODevice::WriteOnly);
        const std::string gbk = rtl::Utf8ToGbk(utf8);
        file.write(gbk.data(), static_cast<qint64>(gbk.size()));
    }

    void Remove(const QString& folder, const char* name) {
        QFile::remove(folder + "/" + QString::fromUtf8(name));
    }

    QString ProgramDir() const { return programDir_.path(); }
    QString CurrentDir() const { return programDir_.path() + "/cwd"; }
    // The user's choices, kept apart from the real user's.
    QString SettingsFile() const { return programDir_.path() + "/settings.ini"; }
    // The user's data folder (the saver's own rates and sets), likewise; vantel-cli run from the
    // test finds it too.
    QString UserDataDir() const { return userData_.path(); }

    TForm1& Show(QSize screen = {1024, 768}) {
        window = std::make_unique<TForm1>(
            TForm1::Environment{ProgramDir(), [screen] { return screen; }, SettingsFile()});
        window->show();
        return *window;
    }

    // The window on the bundled files, shown, with the boxes of start-up forgotten.
    TForm1& ShowWithBundledData() {
        UseBundledData();
        TForm1& form = Show();
        boxes.clear();
        return form;
    }

    QStringList BoxTexts() const {
        QStringList texts;
        for (const auto& box : boxes) {
            texts << box.text;
        }
        return texts;
    }

    std::vector<RecordedBox> boxes;
    std::unique_ptr<TForm1> window;

  private:
    void CopyBundled(const char* name, const QString& folder) {
        const QString fileName = QString::fromUtf8(name);
        QFile::copy(QString(VANTEL_DATA_DIR) + "/" + fileName, folder + "/" + fileName);
    }

    QTemporaryDir programDir_;
    QTemporaryDir userData_;
    QString previousDir_;
    QByteArray previousDataHome_;
};

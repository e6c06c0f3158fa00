// The window: the whole start-up sequence after Qt is up, and one recalculation as a user step
// makes it (a day stepped: handler, calculation and grid view update) on a 60-term schedule.

#include "app/TForm1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// The bundled files, with the rate table grown to 40 rows.
class ProgramFolder {
  public:
    ProgramFolder() {
        for (const char* name :
             {calc::kTaxFile, calc::kRateFile, calc::kInstructionsFile, calc::kLedgerTemplate}) {
            QFile::copy(QString(VANTEL_DATA_DIR "/") + name, dir_.path() + "/" + name);
        }
        QFile rates(dir_.path() + "/" + calc::kRateFile);
        rates.open(QIODevice::Append);
        rates.write("2016,1,1,0.35,1.10,1.30,1.50,2.10,2.75,2.75\r\n"
                    "2017,1,1,0.35,1.10,1.30,1.50,2.10,2.75,2.75\r\n");
        QDir::setCurrent(dir_.path());
    }
    TForm1::Environment Environment() const {
        return {dir_.path(), [] { return QSize(1024, 768); }, dir_.path() + "/settings.ini"};
    }

  private:
    QTemporaryDir dir_;
};

void BM_Startup(benchmark::State& state) {
    ProgramFolder folder;
    for (auto _ : state) {
        TForm1 form(folder.Environment());
        form.show();
        benchmark::DoNotOptimize(form.Label5);
    }
}

void BM_RecalculateDayStep60Terms(benchmark::State& state) {
    ProgramFolder folder;
    TForm1 form(folder.Environment());
    form.show();
    form.RadioGroup1->Button(0)->click(); // three months
    form.SpinEdit4->SetValue(2010);
    form.SpinEdit5->SetValue(1);
    form.SpinEdit6->SetValue(1);
    form.SpinEdit1->SetValue(1995);
    form.SpinEdit2->SetValue(1);
    form.SpinEdit3->SetValue(1);
    int step = 1;
    for (auto _ : state) {
        form.SpinEdit6->stepBy(step);
        step = -step;
    }
    state.counters["terms"] = form.StringGrid2->Cells().RowCount() - 3;
}

BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateDayStep60Terms)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

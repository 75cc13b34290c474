#include "bench/win/WinFigures.h"

namespace vedaris::bench {

void FigureConfiguratorWaits(Env&, const std::wstring&) {
  for (const char* id : {"P4", "P5", "P6"}) {
    Figure figure;
    figure.id = id;
    figure.unit = "ms";
    figure.measured = false;
    figure.note = "the execution window and the Configurator run are not in the program yet";
    Report(figure);
  }
}

}  // namespace vedaris::bench

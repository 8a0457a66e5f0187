#pragma once
// Hang-up, termination and interrupt signals, turned into something the key
// wait can see. The handler only writes the signal's number into a pipe; the
// terminal backend watches the pipe beside the keyboard and reports the
// signal as an input event, and the console raises ProgramStop from there, so
// that the open packet is saved on the program's normal path.
#include <csignal>

namespace tw {

class StopSignals {
 public:
  // Catches SIGHUP, SIGTERM and SIGINT. A signal that was ignored when the
  // program started (as nohup does with SIGHUP) stays ignored. Only one may
  // exist at a time; when the pipe can not be made nothing is caught.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Becomes readable once a signal came, a byte holding the signal's number
  // for each; -1 when nothing is caught.
  int WakeFd() const;

 private:
  bool active_ = false;  // this one made the pipe and the handlers
};

}  // namespace tw

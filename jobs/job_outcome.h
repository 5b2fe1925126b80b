#pragma once

#include "pipeline/job_failure.h"

#include <QString>

#include <exception>
#include <optional>

// How a job's body ended: with its failure message, stopped on request, or neither.
struct JobOutcome {
    std::optional<QString> failure;
    bool stopped = false;
};

// Runs a job's body and turns whatever it throws into the outcome: the one place where
// a job's exceptions end.
template <typename Body>
JobOutcome run_job_body(Body &&body)
{
    JobOutcome outcome;
    try {
        body();
    } catch (const JobFailure &f) {
        outcome.failure = f.message;
    } catch (const JobStopped &) {
        outcome.stopped = true;
    } catch (const std::exception &e) {
        outcome.failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        outcome.failure = QStringLiteral("Unexpected failure.");
    }
    return outcome;
}

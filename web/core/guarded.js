// Runs a callback so that its failure, thrown or as a rejected promise, goes
// to `report` and never to the caller: event dispatch and listeners must not
// be broken by one faulty handler. An asynchronous result is not waited for.
export function runGuarded(fn, arg, report) {
  try {
    const result = fn(arg);
    if (result && typeof result.catch === 'function') result.catch(report);
  } catch (err) {
    report(err);
  }
}

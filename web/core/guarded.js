// Runs a callback so that its failure, thrown or as a rejected promise, goes
// to `report` and never to the caller: event dispatch and listeners must not
// be broken by one faulty handler. An asynchronous result is not waited for;
// it is returned as a promise that settles, never rejecting, when it has.
export function runGuarded(fn, arg, report) {
  try {
    const result = fn(arg);
    if (result && typeof result.then === 'function') return result.then(() => {}, report);
  } catch (err) {
    report(err);
  }
  return undefined;
}

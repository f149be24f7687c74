// Loaded by index.html: starts the reader.
import { start } from './app.js';

// Lets benchmarks see when the page's code first ran.
performance.mark('page-module-run');
start();

// Loaded by index.html: starts the reader.
import { start } from './app.js';

start();

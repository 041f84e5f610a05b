// Compares what a consumer saw with what it expected, throwing on the first difference; prints
// one line when all agree.
export function check(consumer: string, checks: [string, unknown, unknown][]): void {
  for (const [what, actual, expected] of checks) {
    if (actual !== expected) {
      throw new Error(`${consumer}: ${what}: got ${String(actual)}, expected ${String(expected)}`);
    }
  }
  console.log(`${consumer}: ${checks.length} checks passed`);
}
